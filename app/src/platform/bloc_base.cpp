#include "platform/bloc_base.h"
