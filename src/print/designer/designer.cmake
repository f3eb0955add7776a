# The template designer: the template being designed and its undoable
# edits (headless, tested without windows), and the designer window.
target_sources(quillora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TemplateDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/TemplateDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/TemplateCommands.cpp ${CMAKE_CURRENT_LIST_DIR}/TemplateCommands.h)
target_sources(quillora_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesignerItems.cpp ${CMAKE_CURRENT_LIST_DIR}/DesignerItems.h
  ${CMAKE_CURRENT_LIST_DIR}/DesignerScene.cpp ${CMAKE_CURRENT_LIST_DIR}/DesignerScene.h
  ${CMAKE_CURRENT_LIST_DIR}/DesignerView.cpp ${CMAKE_CURRENT_LIST_DIR}/DesignerView.h
  ${CMAKE_CURRENT_LIST_DIR}/PropertyPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/PropertyPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/TextEditDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/TextEditDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/frmDesigner.cpp ${CMAKE_CURRENT_LIST_DIR}/frmDesigner.h)
