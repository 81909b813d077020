#include "platform/AdapterTable.h"
