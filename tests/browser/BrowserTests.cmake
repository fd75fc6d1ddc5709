# The browser tests, registered by the browser build when it knows the Linux build
# (QV_HOST_BUILD_DIR): the page in dist/quorvane-web/ in Debian's Chromium, headless,
# each test with its own server on 127.0.0.1 and its own browser.
set(browser ${CMAKE_SOURCE_DIR}/tests/browser)
add_test(NAME browser-setup
  COMMAND bash ${browser}/setup.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${QV_HOST_BUILD_DIR})
set_tests_properties(browser-setup PROPERTIES FIXTURES_SETUP browser LABELS browser)
foreach(name title-frame title-frame-own-face missing-story-box missing-story-box-own-face
             start-types-text fast-drain-loses language
             win-unlocks-spectator music-and-mute storage-refused held-key-toggles-once
             fits-the-window-and-taps gamepad-plays reduced-motion files-list-stays-inside
             storage-only-games-files note-not-kept failed-load-says-what-helps
             screens-picture-and-button thumb-button-plays thumb-button-gone-after-a-win
             fingers-press-where-they-land
             wake-lock-during-a-game

             offline-after-one-visit installable new-build-takes-over failed-fetch-offers-retry
             win-keeps-storage touch-starts-sound)
  add_test(NAME browser-${name} COMMAND node ${browser}/tests.js ${name})
  # One at a time: each starts a whole browser, and the game's pace is part of what they see.
  set_tests_properties(browser-${name} PROPERTIES FIXTURES_REQUIRED browser LABELS browser
    RUN_SERIAL ON TIMEOUT 300 ENVIRONMENT
    "NODE_PATH=${CMAKE_BINARY_DIR}/node/node_modules;QV_WEB_DIST=${QV_DIST_DIR}/quorvane-web;QV_REFERENCE=${CMAKE_BINARY_DIR}/reference;QV_STORY_TOOL=${QV_HOST_BUILD_DIR}/quorvane-story")
endforeach()
