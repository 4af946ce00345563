#pragma once
#include "low/Own.h"
#include <vector>
