#pragma once

namespace winqt {

// Grows whenever any image list is made, changed or destroyed: a picture cut from image lists
// stays valid while this is unchanged.
unsigned long imagelistgeneration();

} // namespace winqt
