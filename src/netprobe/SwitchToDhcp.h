#pragma once

// Lets the adapter named by the session's AdapterName take its address from DHCP: its connection's
// IPv4 method set to automatic, fixed DNS servers and gateway cleared, the connection activated again,
// then a wait of up to 20 s for an address. Does nothing when the adapter cannot be switched.
void SwitchAdapterToDhcp();
