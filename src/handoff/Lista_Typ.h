#pragma once

#include "handoff/LS_Typ.h"

#include <memory>
#include <vector>

namespace kinetra {

// A list of project records, owning them, with its own name and the name of its items (the
// section names when it is stored).
class TLista_Typ : public TObj {
public:
    QString Name;
    QString ItemName;
    std::vector<std::unique_ptr<TLS_Typ>> Items;
};

} // namespace kinetra
