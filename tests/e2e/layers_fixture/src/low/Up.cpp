#include "low/Own.h"
#include "mid/Mid.h"
