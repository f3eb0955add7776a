target_sources(quillora_core PRIVATE PrintSettings.cpp PrintSettings.h)
target_sources(quillora_gui PRIVATE frmPrintSetting.cpp frmPrintSetting.h)
