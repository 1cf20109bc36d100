#pragma once

namespace Util {

// IObserver: something told that a subject changed. Subjects keep shared
// observers in a list and notify them in list order.
class IObserver
{
public:
    virtual ~IObserver() = default;
    virtual void notify() = 0;
};

} // namespace Util
