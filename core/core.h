// The foundation library's container templates, in one include.
#pragma once

#include "core/array.h"
#include "core/bucket.h"
#include "core/collection.h"
#include "core/cursor.h"
#include "core/hash_map.h"
#include "core/list.h"
#include "core/stack.h"
#include "core/type_name.h"
#include "core/vector.h"
