target_sources(quillora_core PRIVATE ReceiptNumbering.cpp ReceiptNumbering.h)
target_sources(quillora_gui PRIVATE frmReceiptNO.cpp frmReceiptNO.h)
