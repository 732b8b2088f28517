#include "platform/hulvane/netcache.h"

#include <unordered_set>

namespace {

// One set for the process: the program and its modules share this library.
std::unordered_set<const INETSERVER*>& validservers()
{
    static std::unordered_set<const INETSERVER*> servers;
    return servers;
}

} // namespace

void NETCACHE::validate(INETSERVER* server)
{
    if (server)
        validservers().insert(server);
}

void NETCACHE::invalidate(INETSERVER* server)
{
    validservers().erase(server);
}

int NETCACHE::isvalid(INETSERVER* server)
{
    return validservers().count(server) ? 1 : 0;
}
