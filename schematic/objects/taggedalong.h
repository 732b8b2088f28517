#pragma once

// What came along when an object was tagged: tagging an object tags the wires on its pins, and a
// wire the lone dots at its ends. Whoever judges the set a user tagged (the library tools) leaves
// these out: one wired part clicked is that part.
// Callers: the library tools' tagged sets and command states.

class BASE;

// Whether the tagged item is a wire on a pin tagged together with its object, or the dot that ends
// such a wire alone. A wire whose only tagged ends are lone dots was tagged by the user.
bool taggedalong(BASE& item);
