// The product's shared directory (SharedPath), process-wide.
#include "install/shared_path.h"

String shared_path;
