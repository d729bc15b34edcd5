#pragma once
// Whether the device could reach the internet now, as a phone reports it.

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

// The desktop's answer: reachable over the local network when an interface other than loopback
// is up and has an address. Like a phone's, it says nothing about whether a server answers.
NetworkReachability ProbeNetworkReachability();

}  // namespace engine
