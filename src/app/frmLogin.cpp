#include "app/frmLogin.h"
