#pragma once
#include "low/Own.h"
#include "side/Side.h"
