# TourPickTest plays the built-in tour's flavour pick.
target_link_libraries(screens_make_tests PRIVATE desktop_tour)
