#include "app/Skin.h"
