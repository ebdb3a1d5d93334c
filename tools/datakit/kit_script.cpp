// The sample game's script, written for this project: GAME.CON and the files it includes
// (NAMES.CON, which includes TEXTS.CON, and ACTORS.CON), with CR-LF line ends.
#include <string>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_weapons.h"

// Keeps the sample game's CON script as raw strings, which make_kit_script turns into kit files
// along with the weapon script. Everything between the string's parentheses is file content, its
// comments too, and the text starts right at the opening parenthesis so that no blank line leads
// the file. The files meet only through the names in their include lines and the words defined in
// NAMES.CON, so that include has to stay first: gamestartup and the actors use TOP_HEALTH from it.
// The gamestartup values count by position, 7 + 7 + 9 + 3 = 26, so one added or dropped shifts the
// meaning of those after it.
static const char* const game_con = R"(// Lantern Works: the sample game of brax3d's data kit.
/* The main script file. The names come first (NAMES.CON, which
   includes the texts in TEXTS.CON), the weapons (WEAPONS.CON), then the
   actors (ACTORS.CON), and last the game-wide settings. */

include NAMES.CON
include WEAPONS.CON
include ACTORS.CON

// Visibility, impact damage, top health, starting armour, actor and item
// respawn times, running speed; seven blast radii; the ammunition ceilings
// of weapons 1 to 9; cameras break, freeze bounces, freeze hurts its owner.
gamestartup 512 40 TOP_HEALTH 0 768 768 49152
  1500 1200 2400 1800 2048 3072 1024
  50 120 30 20 40 60 25 15 10
  1 3 0
)";

// HERO and the actor and item numbers repeat PIC_PLAYER and the PIC_ constants the sample maps
// place sprites with (SKITTER is PIC_SKITTER, 6000), so change both sides together. Player states
// and move flags are single bits, so several can share one value: SEEK, DODGE and FACE_PLAYER make
// 512 + 4096 + 1 = 4609. Action offsets count from the actor's picture. A_WALK has 4 frames of 5
// views, 5 to 24, and A_HURT follows at 25. A_FALLEN reaches 34, which suits FOREMAN (6090 to
// 6094) but from SKITTER would run into WARDEN's 6030.
static const char* const names_con = R"(// Names of the pictures, sounds and numbers the sample game uses.

define TOP_HEALTH 100
define HALF_HEALTH 50
define HERO 1405
define SKITTER 6000
define WARDEN 6030
define FOREMAN 6060
define TONIC 6100
define CELLPACK 6101
define BADGE 6102
define SPARKBOLT 6110
define SCRAP 6120
define PUFF 6121
define DRIP 6122
define BEACON 6130
define COGWHEEL 6140
define SHARD_COUNT 6
define BACKWARDS -2

// Sound numbers.
define SND_STEP 0
define SND_CHIME 1
define SND_THUD 2
define SND_HISS 3
define SND_CLANK 4
define SND_ZAP 5
define SND_GULP 6
define SND_HUM 7
define SND_GROAN 8
define SND_FANFARE 9
define SND_LANDING 69
define SND_SQUELCH 158
define SND_LOW_HEALTH 229
define SND_LAST 449

// Player states tested with ifp.
define IS_STILL 1
define IS_WALKING 2
define IS_RUNNING 4
define IS_CROUCHED 8
define IS_FALLING 16
define IS_JUMPING 32
define IS_ABOVE 64
define IS_BACKING 128
define IS_BACKRUN 256
define IS_KICKING 512
define IS_SMALL 1024
define IS_FLYING 2048
define IS_BOOSTED 4096
define IS_GROUNDED 8192
define IS_ALIVE 16384
define IS_DOWN 32768
define IS_FACING 65536

// Move flags.
define FACE_PLAYER 1
define EASE_SPEED 2
define EASE_RISE 4
define PICK_ANGLE 8
define TURN_TO_PLAYER 16
define WOBBLE 32
define LEAD_PLAYER 64
define FIND_SPACE 128
define HOP 256
define SEEK 512
define FIND_SPACE_CHASE 1024
define DODGE 4096

// Inventory items and weapons.
define ITEM_TONIC 9
define ITEM_ARMOUR 1
define ITEM_KEY 6
define WEAPON_SPARKER 1

include TEXTS.CON

//            number file         pitch      prio flags distance
definesound SND_STEP      step.voc     -64 64    10  0    0
definesound SND_CHIME     chime.voc    0   0     120 16   0
definesound SND_THUD      thud.voc     -200 100  80  0    -400
definesound SND_HISS      hiss.voc     0   0     40  2    2048
definesound SND_CLANK     clank.voc    -32 32    90  0    0
definesound SND_ZAP       zap.voc      0   256   150 0    0
definesound SND_GULP      gulp.voc     0   0     200 128  0
definesound SND_HUM       hum.voc      0   0     30  1    1024
definesound SND_GROAN     groan.voc    -100 0    110 0    0
definesound SND_FANFARE   fanfare.voc  0   0     255 144  0
definesound SND_LANDING   landing.voc  0   0     60  0    0
definesound SND_SQUELCH   squelch.voc  -50 50    70  8    0
definesound SND_LOW_HEALTH lowheart.voc 0  0     250 4    0
definesound SND_LAST      lastbell.voc 0   0     5   0    0
// The menus' sounds: the quit, one for each skill and the way back.
definesound 21            groan.voc    0   0     100 0    0
definesound 227           step.voc     0   0     100 0    0
definesound 195           thud.voc     0   0     100 0    0
definesound 107           clank.voc    0   0     100 0    0
definesound 226           zap.voc      0   0     100 0    0
definesound 243           chime.voc    0   0     100 0    0

music 0 title.mid bonus.mid briefing.mid finale.mid
music 1 works1.mid works2.mid works3.mid works4.mid works5.mid works6.mid
  works7.mid works8.mid works9.mid works10.mid works11.mid
music 2 vaults.mid

// Frames: first offset, count, view kind, step, tics per frame.
action A_STILL 0 1 5 1 8
action A_WALK 5 4 5 1 12
action A_HURT 25 1 5
action A_FALLEN 30 5 1 1 16
action A_REWIND 34 4 1 -1 12
action A_SPIN 0 4
action A_ITEM 0
action A_HERO_STAND 0 1 5 1 10
action A_HERO_DOWN 40 5 1 1 14

// Speeds: horizontal, vertical.
move MV_WALK 120 0
move MV_DASH 260
move MV_STILL

ai AI_PATROL A_WALK MV_WALK FACE_PLAYER PICK_ANGLE
ai AI_HUNT A_WALK MV_DASH SEEK DODGE FACE_PLAYER
ai AI_WAIT A_STILL MV_STILL FACE_PLAYER
)";

// Quotes are tied to the actors by bare number, not by a defined name: CELLPACK's "quote 1" shows
// the cell pack line, and FOREMAN's death shows quote 5. Renumbering one here means editing
// ACTORS.CON too. Level lines give volume, level, map file, two times and a title, both numbers
// counting from 0, so "0 0" is the first level of the first volume and names the map that
// kit_sample_level builds.
static const char* const texts_con = R"(// Texts of the sample game: quotes, levels, volumes, skills.

definequote 0 THE LANTERN WORKS ARE QUIET AGAIN
definequote 1 You found a cell pack
definequote 2 A bottle of tonic: you feel better
definequote 3 Foreman's badge picked up
definequote 4 That door wants the foreman's badge
definequote 5 The skitters have gone to ground
definequote 191 Last words of the night shift

definevolumename 0 the lantern works
definevolumename 1 the coolant vaults
defineskillname 0 stroll
defineskillname 1 shift work
defineskillname 2 overtime
defineskillname 3 meltdown

definelevelname 0 0 works1.map 01:30 00:45 lamp room
definelevelname 0 1 works2.map 03:00 01:50 gear loft
definelevelname 1 0 vaults1.map 04:15 02:30 cold store
definelevelname 3 10 spare.map 00:10 00:05 spare shed

betaname Lantern Works sample, made by the brax3d data kit
)";

// States stand above the code that calls them, shake_off_hit before chase and both before the
// actors. HERO tests IS_DOWN first and leaves with break, so a downed player skips the step sounds
// and the low-health warning. Its ifactioncount 5 matches the five frames of A_HERO_DOWN, as
// FOREMAN's does for A_FALLEN; change count and frames together. SKITTER goes from patrol to hunt
// after a count of 64, and it costs the player 4 health only while moving by MV_DASH and closer
// than 600. TONIC tests health before anything else, so a player at TOP_HEALTH leaves the bottle
// lying.
static const char* const actors_con = R"(// The actors of the sample game, and the states they share.

// Only the developer's own test maps call this.
state show_numbers
  debug TOP_HEALTH
  ifmultiplayer debug 2 else debug 1
ends

state shake_off_hit
  ifhitweapon
  {
    ifwasweapon SPARKBOLT addstrength -5
    ifdead
    {
      sound SND_GROAN
      addkills 1
      guts SCRAP 3
      debris SCRAP 4
      money 2
      mail 1
      paper 1
      spawn PUFF
      killit
    }
    else
    {
      sound SND_CLANK
      spritepal 2
      ifspawnedby SPARKBOLT getlastpal
    }
  }
ends

state chase
  ifcansee
  {
    ifpdistl 1024 move MV_DASH FACE_PLAYER SEEK
    else ifpdistg 8192 move MV_WALK FACE_PLAYER
    else move MV_WALK FACE_PLAYER EASE_SPEED
    ifcanshoottarget
    {
      ifrnd 48 shoot SPARKBOLT
    }
  }
  else
  {
    ifcanseetarget sleeptime 300
    else nullop
  }
  ifnotmoving
  {
    ifawayfromwall move MV_WALK PICK_ANGLE
  }
  ifbulletnear break
  state shake_off_hit
ends

state underfoot
  ifsquished
  {
    sound SND_SQUELCH
    lotsofglass SHARD_COUNT
    killit
  }
  ifgapzl 32 sizeto 20 20
  iffloordistl 8 fall
  ifceilingdistl 4 cstator 8
ends

actor HERO TOP_HEALTH A_HERO_STAND
  ifp IS_DOWN
  {
    ifaction A_HERO_DOWN
    {
      ifactioncount 5
      {
        tossweapon
        resetplayer
      }
    }
    else action A_HERO_DOWN
    break
  }
  ifp IS_STILL IS_WALKING IS_RUNNING IS_CROUCHED
    nullop
  ifp IS_FALLING IS_JUMPING IS_ABOVE IS_FLYING
    // falling or flying: no step sounds
    /* checked every tic */ nullop
  ifp IS_BACKING IS_BACKRUN IS_SMALL IS_BOOSTED IS_GROUNDED IS_ALIVE IS_FACING
    soundonce SND_STEP
  ifp IS_KICKING pkick
  ifinwater palfrom 8 0 0 24
  ifonwater palfrom 4 0 16
  ifinspace palfrom 2 32
  ifinouterspace palfrom 1
  ifoutside ifnosounds mikesnd
  ifphealthl 20 globalsound SND_LOW_HEALTH
enda

actor SKITTER 12 A_WALK MV_WALK FACE_PLAYER WOBBLE
  ifai 0 ai AI_PATROL
  ifai AI_PATROL
  {
    ifcount 64
    {
      ai AI_HUNT
      resetcount
    }
  }
  ifmove MV_DASH
  {
    ifpdistl 600
    {
      pstomp
      wackplayer
      addphealth -4
      ai AI_WAIT
    }
  }
  ifactornotstayput nullop
  ifstrength 4 cstat 257
  ifangdiffl 128 stopsound SND_HUM
  state underfoot
  state chase
enda

actor WARDEN 40
  ifaction 0 action A_STILL
  ifactor WARDEN
  {
    ifspritepal 0 spritepal 1
  }
  ifcount 26 { count 0 resetactioncount }
  ifrespawn respawnhitag
  ifhitspace tip
  state chase
enda

actor FOREMAN 120 A_STILL MV_STILL LEAD_PLAYER FIND_SPACE HOP
  ifdead
  {
    ifaction A_FALLEN
    {
      ifactioncount 5
      {
        sound SND_FANFARE
        quote 5
        endofgame 52
        hitradius 2048 40 30 20 10
        killit
      }
    }
    else
    {
      action A_FALLEN
      clipdist 0
    }
    break
  }
  ifpinventory ITEM_KEY 0 quote 4
  ifp IS_FACING move MV_WALK TURN_TO_PLAYER FIND_SPACE_CHASE EASE_RISE
  state chase
enda

useractor 2 TONIC 0 A_ITEM
  ifpdistl 700
  {
    ifphealthl TOP_HEALTH
    {
      addphealth 25
      quote 2
      sound SND_GULP
      addinventory ITEM_TONIC 25
      killit
    }
  }
enda

useractor 2 CELLPACK 0 A_ITEM
  ifpdistl 700
  {
    addammo WEAPON_SPARKER 20
    quote 1
    globalsound SND_CHIME
    killit
  }
enda

useractor 1 BADGE 0 A_ITEM
  ifpdistl 600
  {
    ifgotweaponce 0 nullop
    else
    {
      addweapon WEAPON_SPARKER 10
      addinventory ITEM_ARMOUR HALF_HEALTH
      quote 3
      killit
    }
  }
enda

useractor 0 BEACON 0 A_SPIN
  ifrnd 8 sound SND_HUM
  ifpdistl 2048 operate
  sizeat 32 32
enda

actor COGWHEEL 0 A_REWIND MV_STILL
  cactor COGWHEEL
  ifrnd 4 spawn DRIP
  ifstrength -1 strength 0
enda
)";

// Each literal holds bare line feeds, so it goes through kit_crlf before it is added to the kit.
// The order in which the script is read comes from the include lines, not from the order of these
// calls.
void make_kit_script(kit_t& kit)
{
    // The root of the include chain; the other scripts are reached from it by name.
    kit_add_text(kit, "GAME.CON", kit_crlf(game_con));
    // The names given here must match the include lines in the texts, so renaming a file means
    // changing both.
    kit_add_text(kit, "NAMES.CON", kit_crlf(names_con));
    // Included by NAMES.CON rather than by GAME.CON, so it is read before the weapons and the
    // actors.
    kit_add_text(kit, "TEXTS.CON", kit_crlf(texts_con));
    kit_add_text(kit, "ACTORS.CON", kit_crlf(actors_con));
    // GAME.CON includes WEAPONS.CON between the names and the actors, so the weapon script has to
    // go into the same kit as the four texts above.
    make_kit_weapon_script(kit);
}
