#include "app/DialogPrompter.h"
