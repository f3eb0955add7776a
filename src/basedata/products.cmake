target_sources(quillora_core PRIVATE ProductStore.cpp ProductStore.h)
target_sources(quillora_gui PRIVATE
  frmProduct.cpp frmProduct.h
  frmPayUnit.cpp frmPayUnit.h
)
