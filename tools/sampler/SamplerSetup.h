#pragma once

class MIDIRoutingSetup;

// A made-up stage for the sections that show the routing model: a port
// directory over fixed names (no MIDI system is asked, nothing is sent) and
// a current setup that uses some of its ports and channels. Made on the first
// call, before anything else touches the port directory; the same each call.
//
//   input ports:  "Thru In" (not to use), "Keys In", "Pads In" (shown as
//                 "Drum Pads"), "Wind Controller"
//   output ports: "Thru Out" (not to use), "Synth A", "Synth B" (shown as
//                 "Piano Rack"), "Sampler"
//   the setup:    "Keys" on Keys In ch. 1, a keyswitch input with Strings
//                 (24), Choir (25), Brass (26) and Harp (28); "Pads" on Pads
//                 In ch. 10; "Layer" on Keys In, any channel. Patches on
//                 Synth A ch. 1 and 3, Synth B on any channel, Sampler ch. 10.
//                 Keys is the active input, with notes held and its pitch
//                 bend and modulation moved.
namespace SamplerSetup {

MIDIRoutingSetup* stage();

} // namespace SamplerSetup
