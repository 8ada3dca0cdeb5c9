// NodeRef lives in game/core (every floor may hold a node); this name keeps older includes working.
#pragma once

#include "game/core/node_ref.h"
