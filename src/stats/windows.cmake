# The statistics windows and their chart (Qt Widgets and Charts).
target_sources(quillora_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmStatBase.cpp ${CMAKE_CURRENT_LIST_DIR}/frmStatBase.h
  ${CMAKE_CURRENT_LIST_DIR}/frmStatReceipt.cpp ${CMAKE_CURRENT_LIST_DIR}/frmStatReceipt.h
  ${CMAKE_CURRENT_LIST_DIR}/frmStatSale.cpp ${CMAKE_CURRENT_LIST_DIR}/frmStatSale.h
  ${CMAKE_CURRENT_LIST_DIR}/StatChart.cpp ${CMAKE_CURRENT_LIST_DIR}/StatChart.h
)
