// The postal importer's reading of one file of the postal package.
#include "data/postal_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<kvx::PostalEntry> entries;
    kvx::ParsePostalFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), entries);
    return 0;
}
