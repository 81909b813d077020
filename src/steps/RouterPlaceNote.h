#pragma once

// What the closing page tells about where the router stands, as the passed status check found it:
// nothing, behind another router, or on an address its provider shares among its customers.
enum class RouterPlaceNote { None, DoubleNat, SharedAddress };
