#pragma once
#include "side/Side.h"
#include "low/Own.h"
