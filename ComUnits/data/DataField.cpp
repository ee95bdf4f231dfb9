#include "ComUnits/data/DataField.h"
