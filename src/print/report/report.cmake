# The report engine: template model and file format, datasets, pagination
# into prepared pages, painting on any paint device. Qt Gui only.
target_sources(quillora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PreparedReport.h
  ${CMAKE_CURRENT_LIST_DIR}/Report.cpp ${CMAKE_CURRENT_LIST_DIR}/Report.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportDataset.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportDataset.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportEngine.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportExpression.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportExpression.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportModel.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportRenderer.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportRenderer.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportText.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportText.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportXml.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportXml.h)
