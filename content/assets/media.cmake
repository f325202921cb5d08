# Recipes of the demo sounds and the intro video (see content/CMakeLists.txt).
# A sound: "folder|file|seconds|aevalsrc expression of t". Commas inside an expression
# are escaped for the filter graph.

# Music: slow chords that swell and fade, so a loop is audible as one.
set(QF_SOUND_RECIPES
  "music|musix_main_menu.mp3|6|0.12*(sin(2*PI*262*t)+sin(2*PI*330*t)+sin(2*PI*392*t))*(0.6+0.4*sin(2*PI*t/3))*min(1\\,t)*min(1\\,6-t)"
  "music|ch1_theme.mp3|8|0.12*(sin(2*PI*220*t)+sin(2*PI*262*t)+sin(2*PI*330*if(lt(mod(t\\,4)\\,2)\\,1\\,1.125)*t))*min(1\\,t)*min(1\\,8-t)"
  # The hall's own sound: a low hum with a slow beat, played once per visit.
  "music|sc_hall_ambience.mp3|5|0.15*sin(2*PI*110*t)*(0.5+0.5*sin(2*PI*0.7*t))*min(1\\,t)*min(1\\,5-t)"
  # Voice lines of the intro subtitles: syllable-like bursts of a gliding tone.
  "voice|intro_1.mp3|2.5|0.3*sin(2*PI*(180+40*sin(2*PI*3*t))*t)*pow(sin(PI*mod(t*4\\,1))\\,2)*lt(t\\,2.4)"
  "voice|intro_2.mp3|2.5|0.3*sin(2*PI*(150+50*sin(2*PI*2*t))*t)*pow(sin(PI*mod(t*3\\,1))\\,2)*lt(t\\,2.4)"
  # Voice line of the tower's cutscene.
  "voice|tower_1.mp3|2|0.3*sin(2*PI*(130+30*sin(2*PI*4*t))*t)*pow(sin(PI*mod(t*5\\,1))\\,2)*lt(t\\,1.9)"
  # Voice line of the outro.
  "voice|outro_1.mp3|2.5|0.3*sin(2*PI*(160+30*sin(2*PI*2*t))*t)*pow(sin(PI*mod(t*3\\,1))\\,2)*lt(t\\,2.4)"
  # Found-object chimes, rising in pitch; the third doubles as the volume test sound.
  "fx|gen_ho_found_0.mp3|0.4|0.4*sin(2*PI*660*t)*exp(-8*t)"
  "fx|gen_ho_found_1.mp3|0.4|0.4*sin(2*PI*740*t)*exp(-8*t)"
  "fx|gen_ho_found_2.mp3|0.4|0.4*sin(2*PI*880*t)*exp(-8*t)"
  "fx|gen_ho_found_3.mp3|0.4|0.4*sin(2*PI*988*t)*exp(-8*t)"
  "fx|gen_ho_found_4.mp3|0.4|0.4*sin(2*PI*1175*t)*exp(-8*t)"
  "fx|gen_hint_textual.mp3|0.6|0.3*sin(2*PI*(520+400*t)*t)*exp(-4*t)"
  # Interface clicks.
  "fx|ui_click.mp3|0.08|0.5*sin(2*PI*1800*t)*exp(-60*t)"
  "fx|ui_close.mp3|0.15|0.4*sin(2*PI*(900-2000*t)*t)*exp(-25*t)"
  # Reversi: a placed disc clicks, a turning one ticks, the doctor's disc knocks, his win
  # falls in pitch; the mini-game win rises.
  "fx|dct_snd_wardMG_chips.mp3|0.15|0.5*sin(2*PI*1200*t)*exp(-40*t)"
  "fx|dct_snd_wardMG_chip_turn.mp3|0.1|0.35*sin(2*PI*2000*t)*exp(-60*t)"
  "fx|dct_snd_wardMG_doctor_chip.mp3|0.2|0.5*sin(2*PI*300*t)*exp(-25*t)"
  "fx|dct_snd_wardMG_doctor_win.mp3|1.2|0.3*sin(2*PI*(440-200*t)*t)*min(1\\,(1.2-t)*4)"
  # The doctor: an organ whooshes into its slot, a healed patient chimes twice.
  "fx|dct_snd_wardrobeHO_change_body.mp3|0.3|0.35*sin(2*PI*(300+900*t)*t)*exp(-10*t)"
  "fx|dct_snd_wardrobeMG_comp_body.mp3|0.6|0.3*(sin(2*PI*880*t)+sin(2*PI*1320*t)*gt(t\\,0.2))*exp(-4*t)"
  # The frogs: the tongue snaps out, a caught spider squeaks, an eaten one gulps, a web
  # twangs; the mage's shot and catch shimmer.
  "fx|bgn_snd_MGbar_frog_shot.mp3|0.2|0.4*sin(2*PI*(900-2500*t)*t)*exp(-15*t)"
  "fx|bgn_snd_MGbar_hit_spider.mp3|0.15|0.3*sin(2*PI*2400*t)*exp(-30*t)"
  "fx|bgn_snd_MGbar_eat_spider.mp3|0.3|0.45*sin(2*PI*(200-300*t)*t)*exp(-10*t)"
  "fx|bgn_snd_MGbar_hit_web.mp3|0.5|0.3*sin(2*PI*330*t)*sin(2*PI*7*t)*exp(-6*t)"
  "fx|snd_corr_MGsc05_shot.mp3|0.3|0.3*(sin(2*PI*1200*t)+sin(2*PI*1800*t))*exp(-10*t)"
  "fx|snd_corr_MGsc05_hit.mp3|0.3|0.3*sin(2*PI*(1500+2000*t)*t)*exp(-12*t)"
  # The dagger: a ball clicks when chosen, rolls off with a rumble; a hand creaks open.
  "fx|bgn_snd_libdaggerMG_chip_click.mp3|0.1|0.45*sin(2*PI*1500*t)*exp(-50*t)"
  "fx|bgn_snd_libdaggerMG_chip_move.mp3|0.5|0.3*sin(2*PI*120*t)*(0.6+0.4*sin(2*PI*25*t))*exp(-4*t)"
  "fx|bgn_snd_libdaggerMG_arm_move.mp3|0.7|0.3*sin(2*PI*(180+120*t)*t)*sin(PI*t/0.7)"
  "fx|gen_snd_minigame_win.mp3|1|0.3*(sin(2*PI*523*t)+sin(2*PI*659*t)*gt(t\\,0.25)+sin(2*PI*784*t)*gt(t\\,0.5))*min(1\\,(1-t)*5)"
  # Books: a wooden click on pick-up, a soft slide on release, a bright chord when the shelf is whole.
  "fx|snd_bgn_isl04MGcloset_click.mp3|0.12|0.5*sin(2*PI*900*t)*exp(-45*t)"
  "fx|snd_bgn_isl04MGcloset_move.mp3|0.3|0.25*sin(2*PI*(300+200*t)*t)*exp(-10*t)"
  "fx|snd_bgn_isl04MGcloset_win.mp3|1.2|0.3*(sin(2*PI*392*t)+sin(2*PI*494*t)*gt(t\\,0.3)+sin(2*PI*587*t)*gt(t\\,0.6))*min(1\\,(1.2-t)*5)"
  # Chemistry: a bubbling blip for a right drop, a rising shimmer when the flask is clear.
  "fx|snd_ghs_chemistryMG_right_compound.mp3|0.3|0.35*sin(2*PI*(500+900*t)*t)*exp(-9*t)"
  "fx|snd_ghs_chemistryMG_win.mp3|1.2|0.25*(sin(2*PI*440*t)+sin(2*PI*660*t)*gt(t\\,0.3)+sin(2*PI*880*t)*gt(t\\,0.6))*min(1\\,(1.2-t)*5)"
  # Thimbles: a metal tap as the coin is put, a ring for a right lift, a dull knock for a
  # wrong one, a fanfare for the third coin.
  "fx|snd_glr_MGgallery_cap_start.mp3|0.2|0.4*sin(2*PI*1400*t)*exp(-30*t)"
  "fx|snd_glr_MGgallery_cap_open.mp3|0.5|0.35*sin(2*PI*1320*t)*exp(-6*t)"
  "fx|snd_glr_MGgallery_cap_open_miss.mp3|0.3|0.45*sin(2*PI*180*t)*exp(-14*t)"
  "fx|snd_glr_MGgallery_win.mp3|1.2|0.3*(sin(2*PI*523*t)+sin(2*PI*784*t)*gt(t\\,0.3)+sin(2*PI*1047*t)*gt(t\\,0.6))*min(1\\,(1.2-t)*5)"
  # Rings lock: the scramble whirs, a tap clacks, the open lock rings out.
  "fx|snd_sclpt_MGworkshop_begin.mp3|1.9|0.3*sin(2*PI*(200+300*t)*t)*exp(-1.2*t)"
  "fx|snd_sclpt_MGworkshop_click.mp3|0.12|0.5*sin(2*PI*900*t)*exp(-45*t)"
  "fx|snd_sclpt_MGworkshop_done.mp3|1|0.3*(sin(2*PI*392*t)+sin(2*PI*523*t)*gt(t\\,0.3))*min(1\\,(1-t)*5)"
  # Well: a token knocks, slides with a stony scrape, a bar's look clinks as it changes.
  "fx|snd_bgn_isl03MGwell_click.mp3|0.1|0.5*sin(2*PI*700*t)*exp(-50*t)"
  "fx|snd_bgn_isl03MGwell_move.mp3|0.4|0.2*sin(2*PI*(120+60*sin(2*PI*25*t))*t)*min(1\\,(0.4-t)*10)"
  "fx|snd_bgn_isl03MGwell_stock_move.mp3|0.3|0.3*sin(2*PI*1320*t)*exp(-14*t)"
  # Garbage: the ball rolls in, a move thumps, a knock-back falls, the goal chimes.
  "fx|snd_ghs_garbageMG_start.mp3|1.3|0.2*sin(2*PI*(150+80*t)*t)*min(1\\,(1.3-t)*4)"
  "fx|snd_ghs_garbageMG_move.mp3|0.2|0.5*sin(2*PI*260*t)*exp(-20*t)"
  "fx|snd_ghs_garbageMG_restart.mp3|0.6|0.3*sin(2*PI*(500-600*t)*t)*exp(-3*t)"
  "fx|snd_ghs_garbageMG_win.mp3|1.5|0.3*(sin(2*PI*440*t)+sin(2*PI*660*t)*gt(t\\,0.4))*min(1\\,(1.5-t)*4)"
  # Labyrinth: each chalk its own pitch for the touch, the fail buzz and the finish.
  "fx|snd_bgn_isl04MG_click_01.mp3|0.1|0.4*sin(2*PI*1046*t)*exp(-40*t)"
  "fx|snd_bgn_isl04MG_fail_01.mp3|0.4|0.25*sin(2*PI*174*t)*sin(2*PI*30*t)*exp(-5*t)"
  "fx|snd_bgn_isl04MG_finish_01.mp3|0.6|0.3*(sin(2*PI*523*t)+sin(2*PI*784*t)*gt(t\\,0.2))*exp(-3*t)"
  "fx|snd_bgn_isl04MG_click_02.mp3|0.1|0.4*sin(2*PI*1174*t)*exp(-40*t)"
  "fx|snd_bgn_isl04MG_fail_02.mp3|0.4|0.25*sin(2*PI*195*t)*sin(2*PI*30*t)*exp(-5*t)"
  "fx|snd_bgn_isl04MG_finish_02.mp3|0.6|0.3*(sin(2*PI*587*t)+sin(2*PI*880*t)*gt(t\\,0.2))*exp(-3*t)"
  "fx|snd_bgn_isl04MG_click_03.mp3|0.1|0.4*sin(2*PI*1318*t)*exp(-40*t)"
  "fx|snd_bgn_isl04MG_fail_03.mp3|0.4|0.25*sin(2*PI*219*t)*sin(2*PI*30*t)*exp(-5*t)"
  "fx|snd_bgn_isl04MG_finish_03.mp3|0.6|0.3*(sin(2*PI*659*t)+sin(2*PI*988*t)*gt(t\\,0.2))*exp(-3*t)"
  "fx|snd_bgn_isl04MG_click_04.mp3|0.1|0.4*sin(2*PI*1480*t)*exp(-40*t)"
  "fx|snd_bgn_isl04MG_fail_04.mp3|0.4|0.25*sin(2*PI*246*t)*sin(2*PI*30*t)*exp(-5*t)"
  "fx|snd_bgn_isl04MG_finish_04.mp3|0.6|0.3*(sin(2*PI*740*t)+sin(2*PI*1110*t)*gt(t\\,0.2))*exp(-3*t)"
)

# The intro: a title card whose title bobs and whose rule slides across, over a tone
# that fades in and out; as long as the intro subtitles need.
set(QF_INTRO_PICTURE
  "color=c=0x1d2b53:size=1366x768:rate=25:duration=9,drawbox=x='mod(t*160\\,iw)':y=560:w=200:h=12:color=0xe8c872:t=fill,drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf:text=QUENFELL:fontsize=96:fontcolor=0xf4ecd8:x=(w-text_w)/2:y=h/2-80+20*sin(t*1.5)")
set(QF_INTRO_SOUND "aevalsrc=0.25*sin(2*PI*220*t)*min(1\\,t)*min(1\\,9-t):s=44100:d=9")

# The tower's cutscene: a grey tower against a dusk sky sinks into the ground, over a
# falling tone; five seconds.
set(QF_TOWER_FALL_PICTURE
  "color=c=0x3a2a5a:size=1366x768:rate=25:duration=5,drawbox=x=0:y=560:w=1366:h=208:color=0x2a4a2a:t=fill[sky];color=c=0x9090a0:size=160x420:rate=25:duration=5[tower];[sky][tower]overlay=x=600:y='min(560\\,140+t*t*40)':shortest=1")
set(QF_TOWER_FALL_SOUND "aevalsrc=0.25*sin(2*PI*(300-40*t)*t)*min(1\\,t*2)*min(1\\,5-t):s=44100:d=5")

# The outro: the keeper's house at night, its window lit, a moon rising beside it and
# "THE END" fading in, over a soft chord; as long as the outro subtitles need.
set(QF_OUTRO_PICTURE
  "color=c=0x2a2050:size=1366x768:rate=25:duration=9,drawbox=x=0:y=600:w=1366:h=168:color=0x1a3a1a:t=fill[sky];color=c=0xf0c060:size=120x120:rate=25:duration=9,format=rgba,geq=r=240:g=200:b=110:a='255*lt(hypot(X-60\\,Y-60)\\,58)'[moon];[sky][moon]overlay=x=1000:y='540-t*36':shortest=1,drawbox=x=503:y=380:w=360:h=220:color=0x101018:t=fill,drawbox=x=560:y=450:w=60:h=60:color=0xf0d070:t=fill,drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf:text=THE END:fontsize=80:fontcolor=0xf4ecd8:alpha='min(1\\,max(0\\,(t-2)/2))':x=(w-text_w)/2:y=160")
set(QF_OUTRO_SOUND "aevalsrc=0.2*(sin(2*PI*262*t)+sin(2*PI*330*t)+sin(2*PI*392*t))*min(1\\,t)*min(1\\,9-t):s=44100:d=9")
