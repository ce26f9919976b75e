#pragma once

namespace kinetra {

// The common base of the project's record model.
class TObj {
public:
    TObj() = default;
    virtual ~TObj() = default;
    TObj(const TObj&) = delete;
    TObj& operator=(const TObj&) = delete;
};

} // namespace kinetra
