#pragma once

#include <cstddef>
#include <string>

// The link check of the detection, named after the packet-capture driver that the wizard once asked
// for an adapter's link; on Linux no driver is involved. The "driver's" adapters are the non-loopback network
// interfaces in index order; an open adapter holds its interface; the link state is the interface's carrier.
// Module-level tables shared by the four operations, user-interface thread only.

inline constexpr std::size_t PacketAdapterCount = 128;
inline constexpr std::size_t PacketAdapterNameLength = 255;

// Fills the adapter name table (at most 128 names, each cut to 255 characters). False when there
// is no adapter.
bool ListPacketAdapters();
// Opens the adapter of table entry `index`. False for an index outside the table, an empty entry or
// an interface that is gone.
bool OpenPacketAdapter(int index);
// Asks the open adapter `index` for its link. False when it is not open or its interface is gone;
// otherwise `linkUp` tells whether it has a link (an interface that is down has none).
bool QueryLinkUp(int index, bool& linkUp);
// Closes the adapter `index` if it is open.
void ClosePacketAdapter(int index);

// The name in table entry `index`; empty when there is none.
std::string PacketAdapterName(int index);
