target_sources(quillora_gui PRIVATE frmNameList.cpp frmNameList.h)
