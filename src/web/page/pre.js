// Runs inside the game's script before it starts: stored progress comes back
// from IndexedDB first, and the page gets its hooks into the game.
//
// The stored folder lives in memory (the game's preference file works on it as
// on a disk) and is copied to IndexedDB after every write. The storage keeps
// the desktop's rules: a stored copy that cannot be read is never written
// over, a write that fails leaves the stored copy as it was, and a store that
// keeps failing (a full quota) warns once while the game plays on from memory.
(function () {
  var unread = false;  // the stored copy could not be read: never replace it
  var busy = false, again = false, failing = false;

  function describe(err) {
    return err && err.name ? err.name + (err.message ? ': ' + err.message : '') : String(err);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    IDBFS.reconcile = reconcileWithOneTransaction(IDBFS.reconcile);
    FS.mkdir('/stored');
    FS.mount(IDBFS, {}, '/stored');
    addRunDependency('crownrun-stored');
    FS.syncfs(true, function (err) {
      if (err) {
        unread = true;
        console.warn('crownrun: stored progress could not be read (' + describe(err) +
                     '); the game starts without it and keeps its progress in memory for this visit');
      }
      removeRunDependency('crownrun-stored');
    });
  });

  // Writes the stored folder to IndexedDB; a write asked for while one is under
  // way runs once that one ends, so the last value always lands. Every write
  // copies the whole folder's changes, so one that works after failures stores
  // everything the failed ones missed.
  Module.crownFlushStorage = function flush() {
    if (unread) return;
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err && !failing) {
        console.warn('crownrun: stored progress could not be written (' + describe(err) +
                     '); it is kept in memory for this visit, the stored copy as it was');
      } else if (!err && failing) {
        console.log('crownrun: stored progress written again');
      }
      failing = !!err;
      if (again) { again = false; flush(); }
    });
  };
  Module.crownStorageIdle = function () { return !busy && !again; };

  // IDBFS writes the folder's changes in one IndexedDB transaction, but never
  // hears when that transaction aborts (as a full quota makes it do at commit):
  // its callback then never comes. A request that fails is reported without
  // its error while the rest of the transaction still commits, which can
  // remove a file whose new copy was not stored. Writes here commit every
  // change or none, and always report how it went; reading is left to IDBFS.
  function reconcileWithOneTransaction(reconcile) {
    return function (src, dst, callback) {
      if (dst.type !== 'remote') return reconcile(src, dst, callback);
      var stamp = function (entries, path) { return entries[path].timestamp.getTime(); };
      var put = Object.keys(src.entries).filter(function (path) {
        return !dst.entries[path] || stamp(dst.entries, path) !== stamp(src.entries, path);
      });
      var remove = Object.keys(dst.entries).filter(function (path) { return !src.entries[path]; });
      if (!put.length && !remove.length) return callback(null);

      var failure = null, reported = false, transaction;
      var report = function (err) {
        if (!reported) { reported = true; callback(err); }
      };
      var fail = function (err) {
        if (failure) return;
        failure = err || new Error('the write failed');
        try { transaction.abort(); } catch (e) { /* already ending */ }
      };
      try {
        transaction = dst.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        return callback(e);
      }
      transaction.oncomplete = function () { report(failure); };
      transaction.onabort = function () {
        report(transaction.error || failure || new Error('the write was aborted'));
      };
      transaction.onerror = function (e) { fail(e.target.error); };
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      put.sort().forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (err, entry) {
          if (err) return fail(err);
          try { store.put(entry, path); } catch (e) { fail(e); }
        });
      });
      remove.forEach(function (path) {
        try { store.delete(path); } catch (e) { fail(e); }
      });
    };
  }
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

// The screen's safe area (env(safe-area-inset-*), in CSS pixels) goes to the
// game at its start and whenever the screen turns or changes size.
(function () {
  var probe = null;
  Module.crownApplySafeArea = function () {
    if (!Module.calledRun) return;
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
        'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var px = function (side) { return parseFloat(style['padding' + side]) || 0; };
    Module.ccall('crown_set_safe_area', null, ['number', 'number', 'number', 'number'],
                 [px('Top'), px('Right'), px('Bottom'), px('Left')]);
  };
  Module.postRun = Module.postRun || [];
  Module.postRun.push(Module.crownApplySafeArea);
  window.addEventListener('resize', Module.crownApplySafeArea);
})();
