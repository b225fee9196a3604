// Runs inside the game's script before it starts: stored progress comes back
// from IndexedDB first, and the page gets its hooks into the game.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/stored');
  FS.mount(IDBFS, {}, '/stored');
  addRunDependency('crownrun-stored');
  FS.syncfs(true, function (err) {
    if (err) console.warn('crownrun: stored progress could not be read: ' + err);
    removeRunDependency('crownrun-stored');
  });
});

// Writes the stored folder to IndexedDB; a write asked for while one is under
// way runs once that one ends, so the last value always lands.
(function () {
  var busy = false, again = false;
  Module.crownFlushStorage = function flush() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('crownrun: stored progress could not be written: ' + err);
      if (again) { again = false; flush(); }
    });
  };
  Module.crownStorageIdle = function () { return !busy && !again; };
})();

Module.crownState = function () {
  return JSON.parse(Module.ccall('crown_page_state', 'string', [], []));
};
Module.crownFrameTimes = function () {
  return JSON.parse(Module.ccall('crown_frame_times', 'string', [], []));
};
Module.crownTimeFrames = function (count, dt) {
  return JSON.parse(Module.ccall('crown_time_frames', 'string', ['number', 'number'], [count, dt]));
};
Module.crownLoadScene = function (buildIndex) {
  Module.ccall('crown_load_scene', null, ['number'], [buildIndex]);
};
document.addEventListener('visibilitychange', function () {
  if (Module.calledRun) Module.ccall('crown_set_hidden', null, ['number'], [document.hidden ? 1 : 0]);
});

// Browsers let a page's audio start only from a gesture of the player's, and
// a phone's Chrome does not count the start of a touch as one (SDL listens
// for that alone): the sound resumes on every gesture that counts while it is
// not running, also after the system suspended it (a call, another app).
(function () {
  function resume() {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state !== 'running' && audio.state !== 'closed') audio.resume();
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
})();
