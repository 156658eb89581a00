#include "print/Rep.h"
