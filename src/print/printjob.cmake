target_sources(quillora_core PRIVATE PrintJob.cpp PrintJob.h)
