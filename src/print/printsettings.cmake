target_sources(quillora_core PRIVATE PrintSettings.cpp PrintSettings.h)
target_sources(quillora_gui PRIVATE
  frmPrintSetting.cpp frmPrintSetting.h
  ${CMAKE_CURRENT_LIST_DIR}/../app/FileDialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/../app/FileDialogs.h
)
