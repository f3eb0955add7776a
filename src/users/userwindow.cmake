target_sources(quillora_core PRIVATE
  UserStore.cpp UserStore.h
)
target_sources(quillora_gui PRIVATE
  frmUser.cpp frmUser.h
  frmHelp.cpp frmHelp.h
)
