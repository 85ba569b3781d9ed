-- Creates a session with one stereo track carrying two instances of the plug-in.
-- Arguments: session folder, VST3 folder.
local folder, vst3 = arg[1], arg[2]
ARDOUR.config():set_plugin_path_vst3(vst3)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
local s = create_session(folder, "pairing", 48000)
assert(s, "no session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
for i = 0, 1 do
  local p = ARDOUR.LuaAPI.new_plugin(Session, "Varnic", ARDOUR.PluginType.VST3, "")
  assert(not p:isnil(), "the plug-in did not load")
  track:add_processor_by_index(p, i, nil, true)
end
Session:save_state("", false, false, false, false, false)
track = nil; tracks = nil; s = nil
collectgarbage()
close_session()
