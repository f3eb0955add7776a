# The template designer: the template being designed and its undoable
# edits (headless, tested without windows), and the designer window.
target_sources(quillora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TemplateDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/TemplateDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/TemplateCommands.cpp ${CMAKE_CURRENT_LIST_DIR}/TemplateCommands.h)
