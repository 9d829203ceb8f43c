# The game's generated assets. Provides:
#   zestrons_assets          target that generates every file below
#   ZESTRONS_EMBEDDED_FILES  the files built into the program: font, logo, background, sheet and
#                            the window's icon
#   ZESTRONS_ICON_DIR        the icons at every size, <n>x<n>.png, made from the logo's emblem
#   ZESTRONS_ICON_SIZES      those sizes
#   ZESTRONS_DATA_FILES      the eighteen WAV files in ${CMAKE_BINARY_DIR}/data
#   ZESTRONS_FONT_SOURCE     the Debian font file copied in as 256bytes.ttf
#   ZESTRONS_LETTERING_FONT  the Debian font the generator draws the artwork's lettering with
#   preview                  target writing contact sheet and font sample PNGs to build/preview

# Roboto Condensed Bold (Apache 2.0): the text font. It is narrow enough for the HUD's fixed
# places ("Level:01" at x = 915 must end inside the 1024-pixel field) and clear at 32 px.
set(ZESTRONS_FONT_PACKAGE fonts-roboto-unhinted)
set(ZESTRONS_FONT_SOURCE /usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf)
# Play Bold (SIL Open Font License 1.1): squared, arcade-like letters for the title, "GAME OVER",
# the pick-up letters and the logo, drawn into the pictures by the generator.
set(ZESTRONS_LETTERING_PACKAGE fonts-play)
set(ZESTRONS_LETTERING_FONT /usr/share/fonts/truetype/play/Play-Bold.ttf)
foreach(pair "ZESTRONS_FONT_SOURCE;ZESTRONS_FONT_PACKAGE" "ZESTRONS_LETTERING_FONT;ZESTRONS_LETTERING_PACKAGE")
  list(GET pair 0 file_var)
  list(GET pair 1 package_var)
  if(NOT EXISTS ${${file_var}})
    message(FATAL_ERROR "The font ${${file_var}} is missing: install the Debian package "
                        "${${package_var}} (apt-get install ${${package_var}}).")
  endif()
endforeach()

# The program embeds these files with the assembler's .incbin; the language must be enabled
# at the top level, not inside the subdirectory that builds the program.
enable_language(ASM)

set(ZESTRONS_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(ZESTRONS_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${ZESTRONS_ASSET_DIR} ${ZESTRONS_DATA_DIR})

set(ZESTRONS_IMAGE_FILES
    ${ZESTRONS_ASSET_DIR}/logo.png ${ZESTRONS_ASSET_DIR}/burger_bg.png
    ${ZESTRONS_ASSET_DIR}/burger_sf1.png)
set(ZESTRONS_ICON_DIR ${ZESTRONS_ASSET_DIR}/icons)
set(ZESTRONS_ICON_SIZES 16 24 32 48 64 128 256 512)
set(ZESTRONS_ICON_FILES ${ZESTRONS_ICON_DIR}/icon.png)
foreach(size ${ZESTRONS_ICON_SIZES})
  list(APPEND ZESTRONS_ICON_FILES ${ZESTRONS_ICON_DIR}/${size}x${size}.png)
endforeach()
set(ZESTRONS_EMBEDDED_FILES
    ${ZESTRONS_ASSET_DIR}/256bytes.ttf ${ZESTRONS_ASSET_DIR}/logo.png
    ${ZESTRONS_ASSET_DIR}/burger_bg.png ${ZESTRONS_ASSET_DIR}/burger_sf1.png
    ${ZESTRONS_ICON_DIR}/icon.png)

set(ZESTRONS_EFFECT_FILES)
foreach(name thrust burghit newlvl smartbomb hyperspc death shootmine shootrocket armageddon
             hscore shield ufoloop shoot powerup)
  list(APPEND ZESTRONS_EFFECT_FILES ${ZESTRONS_DATA_DIR}/${name}.wav)
endforeach()
set(ZESTRONS_MUSIC_FILES)
set(ZESTRONS_MUSIC_SCORES)
foreach(name title panic zestron horizon)
  list(APPEND ZESTRONS_MUSIC_FILES ${ZESTRONS_DATA_DIR}/${name}.wav)
  list(APPEND ZESTRONS_MUSIC_SCORES ${PROJECT_SOURCE_DIR}/assets/music/${name}.txt)
endforeach()
set(ZESTRONS_DATA_FILES ${ZESTRONS_EFFECT_FILES} ${ZESTRONS_MUSIC_FILES})

add_custom_command(
  OUTPUT ${ZESTRONS_ASSET_DIR}/256bytes.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${ZESTRONS_FONT_SOURCE} ${ZESTRONS_ASSET_DIR}/256bytes.ttf
  DEPENDS ${ZESTRONS_FONT_SOURCE}
  COMMENT "Copying the game font")
add_custom_command(
  OUTPUT ${ZESTRONS_IMAGE_FILES}
  COMMAND zestrons_assetgen images ${ZESTRONS_LETTERING_FONT} ${ZESTRONS_ASSET_DIR}
  DEPENDS zestrons_assetgen ${ZESTRONS_LETTERING_FONT}
  COMMENT "Drawing the sprite sheet, background and logo")
add_custom_command(
  OUTPUT ${ZESTRONS_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZESTRONS_ICON_DIR}
  COMMAND zestrons_assetgen icons ${ZESTRONS_ICON_DIR}
  DEPENDS zestrons_assetgen
  COMMENT "Drawing the icons")
add_custom_command(
  OUTPUT ${ZESTRONS_EFFECT_FILES}
  COMMAND zestrons_assetgen effects ${ZESTRONS_DATA_DIR}
  DEPENDS zestrons_assetgen
  COMMENT "Synthesising the sound effects")
add_custom_command(
  OUTPUT ${ZESTRONS_MUSIC_FILES}
  COMMAND zestrons_assetgen music ${PROJECT_SOURCE_DIR}/assets/music ${ZESTRONS_DATA_DIR}
  DEPENDS zestrons_assetgen ${ZESTRONS_MUSIC_SCORES}
  COMMENT "Rendering the music tracks")
add_custom_target(zestrons_assets ALL
  DEPENDS ${ZESTRONS_EMBEDDED_FILES} ${ZESTRONS_ICON_FILES} ${ZESTRONS_DATA_FILES})

add_custom_target(preview
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/preview
  COMMAND zestrons_assetgen preview ${ZESTRONS_ASSET_DIR} ${ZESTRONS_FONT_SOURCE} ${CMAKE_BINARY_DIR}/preview
  DEPENDS zestrons_assets
  COMMENT "Writing preview pictures to ${CMAKE_BINARY_DIR}/preview")
