# Backup and restore read and write database files through SQLite's own
# interface (online backup), next to Qt's driver for the same library.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
target_sources(quillora_core PRIVATE
  BackupTask.cpp BackupTask.h
  DatabaseBackup.cpp DatabaseBackup.h
)
target_link_libraries(quillora_core PRIVATE PkgConfig::SQLITE3)
