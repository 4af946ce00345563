#pragma once
#include "mid/Mid.h"
#include "orpl/Elsewhere.h"
