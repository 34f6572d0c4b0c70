#include "app/Registration.h"

#include "foundation/FoundationTypes.h"

void RegisterAllTypes() {
    RegisterFoundationTypes();
}
