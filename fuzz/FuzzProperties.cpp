// The SDK configuration file as it may arrive inside a package: any bytes.
#include "FuzzSupport.h"

#include "sdkconfig/ZRBProperties.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rk::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const auto table = Zorbel::ZRBProperties::Parse(rk::fuzz::Text(pData, pSize));
    (void)table;
    return 0;
}
