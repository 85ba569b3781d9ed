-- Loads the session, plays the dummy sine into the track and prints the track's
-- output peak after the two instances had time to pair. Then saves the session.
-- Arguments: session folder, VST3 folder.
local folder, vst3 = arg[1], arg[2]
ARDOUR.config():set_plugin_path_vst3(vst3)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
local s = load_session(folder, "pairing")
assert(s, "no session")
local track = nil
for r in Session:get_routes():iter() do
  if r:name() == "Track" then track = r end
end
assert(track, "no track")
for i = 0, 1 do
  assert(not track:nth_plugin(i):isnil() and not track:nth_plugin(i):to_insert():isnil(), "plug-in " .. i .. " is a stub")
end
track:to_track():monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(2500000)
local peak = -200
for k = 1, 10 do
  ARDOUR.LuaAPI.usleep(50000)
  local level = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
  if level > peak then peak = level end
end
print(string.format("output-peak-db %.1f", peak))
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
Session:save_state("", false, false, false, false, false)
track = nil; s = nil
collectgarbage()
close_session()
