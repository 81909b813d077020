#include "support/NetworkManagerMock.h"
