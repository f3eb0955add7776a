#include "app/Desktop.h"
