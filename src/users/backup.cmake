target_sources(quillora_gui PRIVATE
  BackupWindowParts.cpp BackupWindowParts.h
  frmDatabaseBackup.cpp frmDatabaseBackup.h
  frmDatabaseRestore.cpp frmDatabaseRestore.h
)
