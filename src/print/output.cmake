# Printer output and the print preview window (Qt Print Support).
target_sources(quillora_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PrintOutput.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintOutput.h
  ${CMAKE_CURRENT_LIST_DIR}/frmPreview.cpp ${CMAKE_CURRENT_LIST_DIR}/frmPreview.h)
