#include "i18n/Translator.h"
