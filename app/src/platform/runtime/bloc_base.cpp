#include "platform/runtime/bloc_base.h"
