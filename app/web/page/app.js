// The page around the game: the loading lollipop, lasting storage for the writable folder, full screen and the
// motion sensor on the first touch, the service worker for offline play, and the calls the game makes of the page
// (sharing and downloading pictures, new tabs, mail). The game itself is lollipop.js and lollipop.wasm.
"use strict";

(function () {
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const canvas = document.getElementById("canvas");
  const tour = new URLSearchParams(location.search).has("tour");

  function showProgress(fraction) {
    const f = Math.max(0, Math.min(1, fraction));
    fill.setAttribute("y", String(92 - 84 * f));
    loading.setAttribute("aria-valuenow", String(Math.round(f * 100)));
  }

  function fail(why) {
    console.error("lollipop: " + why);
    window.lollipopFailure = why;
    loading.classList.add("gone");
    document.getElementById("failure-text").textContent = why;
    document.getElementById("failure").classList.add("shown");
  }

  // Writes of the game's writable folder go to IndexedDB one copy at a time; one asked for meanwhile follows.
  let keeping = false;
  let keepAgain = false;
  function keepWritableFolder() {
    if (keeping) {
      keepAgain = true;
      return;
    }
    keeping = true;
    FS.syncfs(false, function (error) {
      keeping = false;
      if (error) console.error("lollipop: the saved pictures could not be kept: " + error);
      else window.lollipopKeptAt = performance.now();
      if (keepAgain) {
        keepAgain = false;
        keepWritableFolder();
      }
    });
  }

  function fileOf(path) {
    const bytes = FS.readFile(path);
    const name = path.split("/").pop();
    const type = /\.jpe?g$/i.test(name) ? "image/jpeg" : "image/png";
    return new File([bytes], name, { type: type });
  }

  function downloadFile(path) {
    const file = fileOf(path);
    const url = URL.createObjectURL(file);
    const link = document.createElement("a");
    link.href = url;
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function canShareFiles() {
    if (!navigator.canShare || !navigator.share) return false;
    try {
      return navigator.canShare({ files: [new File([new Uint8Array(1)], "a.jpg", { type: "image/jpeg" })] });
    } catch (e) {
      return false;
    }
  }

  function shareFile(path, title, text) {
    const data = { files: [fileOf(path)] };
    if (title) data.title = title;
    if (text) data.text = text;
    navigator.share(data).catch(function (error) {
      // The child closed the sheet: nothing more. Refused (no touch just before, say): the picture downloads.
      if (error && error.name === "AbortError") return;
      downloadFile(path);
    });
  }

  function openWindow(url) {
    window.open(url, "_blank", "noopener,noreferrer");
  }

  function openMailto(url) {
    window.location.href = url;
  }

  // The first touch: full screen and portrait on phones and tablets, and the motion sensor where the browser asks
  // for leave to read it. (Sound starts on that touch too: the browser allows it from then on.)
  function onFirstTouch(event) {
    if (event.pointerType !== "touch") return;
    window.removeEventListener("pointerup", onFirstTouch, true);
    const root = document.documentElement;
    if (!document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: "hide" }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("portrait");
      }).catch(function () {});
    }
    if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === "function") {
      DeviceMotionEvent.requestPermission().catch(function () {});
    }
  }
  window.addEventListener("pointerup", onFirstTouch, true);

  if ("serviceWorker" in navigator && (location.protocol === "https:" || location.hostname === "localhost" ||
                                       location.hostname === "127.0.0.1")) {
    navigator.serviceWorker.register("sw.js").catch(function (error) {
      console.warn("lollipop: no offline play: " + error);
    });
  }

  window.Module = {
    canvas: canvas,
    // The saved lollipops come back from IndexedDB before the game starts.
    preRun: [function () {
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      addRunDependency("lollipop-saved-pictures");
      FS.syncfs(true, function (error) {
        if (error) console.error("lollipop: the saved pictures could not be read back: " + error);
        removeRunDependency("lollipop-saved-pictures");
      });
    }],
    // The data's loader reports "Downloading data... (loaded/total)".
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m && Number(m[2]) > 0) showProgress(0.1 + 0.85 * Number(m[1]) / Number(m[2]));
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) { fail("the game stopped: " + what); },
    lollipopPage: {
      canShareFiles: canShareFiles,
      shareFile: shareFile,
      downloadFile: downloadFile,
      openWindow: openWindow,
      openMailto: openMailto,
      keepWritableFolder: keepWritableFolder,
      firstFrameDrawn: function () {
        window.lollipopFirstFrameMs = performance.now();
        showProgress(1);
        loading.classList.add("gone");
        canvas.focus();
      },
      fail: fail,
      tourEnded: function (summaryPath) {
        window.lollipopTourSummary = JSON.parse(new TextDecoder().decode(FS.readFile(summaryPath)));
        loading.classList.add("gone");
      },
    },
  };
  if (tour) loading.classList.add("gone");
  showProgress(0.05);

  function startGame() {
    const script = document.createElement("script");
    script.src = "lollipop.js";
    script.async = true;
    script.onerror = function () { fail("the game could not be loaded"); };
    document.body.appendChild(script);
  }

  // One game at a time: two tabs would share the saved lollipops, one overwriting the other's. The first holds the
  // lock while it is open (the browser lets go when the tab closes); another tab says so instead of starting.
  if (navigator.locks && !tour) {
    navigator.locks.request("lollipop-game", { ifAvailable: true }, function (lock) {
      if (!lock) {
        window.lollipopSecondCopy = true;
        fail("The game is already open in another tab or window.");
        return undefined;
      }
      startGame();
      return new Promise(function () {});
    });
  } else {
    startGame();
  }
})();
