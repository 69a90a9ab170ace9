/*
 * Turns a skill row and an exponent into a multiplier, and applies that multiplier to whole
 * numbers. The multipliers are powers of 1.02 to 1.12, kept as ready hexadecimal doubles and
 * looked up by index, so nothing is raised to a power at run time and the results do not hang on
 * how a maths library rounds pow. Inputs outside the table are drawn to its nearest edge, and row
 * 0 has no stored powers but a fixed answer of zero. The integer scaling goes through the same
 * lookup and so keeps the same limits. No state is changed, so calls may come in any order.
 */
#include "simulation/skill_factors.h"

#include <algorithm>

#include "simulation/objects/hex_geometry.h"

namespace simulation {

namespace {

// (1 + 0.02 r)^e for r = 1..6 and e = -10..50, each the exact power rounded to
// the nearest double. Written by tools/make_skill_factors.py; a test compares
// this file with what the script writes.
constexpr double kSkillFactors[kSkillFactorRows - 1][kSkillFactorMaxExponent - kSkillFactorMinExponent + 1] = {
    // 1.02^e
    {
        0x1.a404b13e96032p-1, 0x1.ac6b2fab5b929p-1, 0x1.b4fcb09f6cc39p-1, 0x1.bdba1050b17fdp-1,
        0x1.c6a42f5c8c16ep-1, 0x1.cfbbf2de65ee6p-1, 0x1.d9024486afa65p-1, 0x1.e27812b25700bp-1,
        0x1.ec1e5082b4e72p-1, 0x1.f5f5f5f5f5f5fp-1, 0x1.0000000000000p+0, 0x1.051eb851eb852p+0,
        0x1.0a57a786c2268p+0, 0x1.0fab53d640e9dp+0, 0x1.151a462756b11p+0, 0x1.1aa50a1de2aa6p+0,
        0x1.204c2e28b91e7p+0, 0x1.2610438ff0057p+0, 0x1.2bf1de8374d25p+0, 0x1.31f19629eceb0p+0,
        0x1.381004afe24bep+0, 0x1.3e4dc7573ddccp+0, 0x1.44ab7e8711050p+0, 0x1.4b29cddbb0148p+0,
        0x1.51c95c371f1f2p+0, 0x1.588ad3d1d2f1bp+0, 0x1.5f6ee24bc7cd9p+0, 0x1.667638bdefa39p+0,
        0x1.6da18bcbf98d4p+0, 0x1.74f193b6744d8p+0, 0x1.7c670c6d4dab3p+0, 0x1.8402b5a2b0809p+0,
        0x1.8bc552de43647p+0, 0x1.93afab90c9dc3p+0, 0x1.9bc28b282a0ebp+0, 0x1.a3fec123d8fa8p+0,
        0x1.ac652129af3cfp+0, 0x1.b4f6831b2880bp+0, 0x1.bdb3c32b0fb68p+0, 0x1.c69dc1f39a446p+0,
        0x1.cfb5648cf4647p+0, 0x1.d8fb94a440f5dp+0, 0x1.e27140930f0f4p+0, 0x1.ec175b7747ae4p+0,
        0x1.f5eedd4b95ea1p+0, 0x1.fff8c3004c1cdp+0, 0x1.051b074a6441ep+1, 0x1.0a53e398adf15p+1,
        0x1.0fa77ca0da61ap+1, 0x1.15165b47e8fd3p+1, 0x1.1aa10b2fbf91ap+1, 0x1.20481ac52eeb9p+1,
        0x1.260c1b4e3f37fp+1, 0x1.2beda0f8c59a6p+1, 0x1.31ed42e9446f6p+1, 0x1.380b9b4a17b94p+1,
        0x1.3e49475aef3d0p+1, 0x1.44a6e78097dcfp+1, 0x1.4b251f5515c7cp+1, 0x1.51c495b811188p+1,
        0x1.5885f4df968edp+1,
    },
    // 1.04^e
    {
        0x1.59e38bf6e996dp-1, 0x1.67b972d7d4367p-1, 0x1.761d06cbfb6bdp-1, 0x1.8513f296b38eep-1,
        0x1.94a41b032123fp-1, 0x1.a4d3a1367462dp-1, 0x1.b5a8e519e9ae7p-1, 0x1.c72a87dd82638p-1,
        0x1.d95f6e94731fdp-1, 0x1.ec4ec4ec4ec4fp-1, 0x1.0000000000000p+0, 0x1.0a3d70a3d70a4p+0,
        0x1.14e3bcd35a858p+0, 0x1.1ff7164c729f6p+0, 0x1.2b7bd9c025499p+0, 0x1.3776908a64380p+0,
        0x1.43ebf27b7277bp+0, 0x1.50e0e7b395c43p+0, 0x1.5e5a8a91cef50p+0, 0x1.6c5e29b65c5afp+0,
        0x1.7af14a19d0b08p+0, 0x1.8a19a939915b6p+0, 0x1.99dd3f5a972bep+0, 0x1.aa4241e35589cp+0,
        0x1.bb4f25cdb51eap+0, 0x1.cd0aa23218864p+0, 0x1.df7bb2ec6b6cfp+0, 0x1.f2a99b5c46c33p+0,
        0x1.034df4a09fad3p+1, 0x1.0dad3bda3fa9ep+1, 0x1.1876b9206b2b9p+1, 0x1.23aeac0d3c41cp+1,
        0x1.2f597fbbd8446p+1, 0x1.3b7bcc85eb287p+1, 0x1.481a59d2f4907p+1, 0x1.553a1ffa1d111p+1,
        0x1.62e04a37516dfp+1, 0x1.711238b4692aap+1, 0x1.7fd582a725b18p+1, 0x1.8f2ff884df856p+1,
        0x1.9f27a64cbf807p+1, 0x1.afc2d5e96b008p+1, 0x1.c10811ab131f4p+1, 0x1.d2fe26dae0afdp+1,
        0x1.e5ac2868c0b6ep+1, 0x1.f91971b49f768p+1, 0x1.06a6d4ba157b1p+2, 0x1.1128625b20947p+2,
        0x1.1c1585029cc36p+2, 0x1.27728a54a308ap+2, 0x1.3343ec061a31fp+2, 0x1.3f8e519ff2486p+2,
        0x1.4c5692546c9d3p+2, 0x1.59a1b6e729475p+2, 0x1.6774fba8ba4a3p+2, 0x1.75d5d286844d3p+2,
        0x1.84c9e52fbccb2p+2, 0x1.945717505df20p+2, 0x1.a48388e2f1102p+2, 0x1.b555989a196cfp+2,
        0x1.c6d3e662d2c33p+2,
    },
    // 1.06^e
    {
        0x1.1de5eb92371dbp-1, 0x1.2f0d50bed405ep-1, 0x1.413c31c009b45p-1, 0x1.54825db1f5ce8p-1,
        0x1.68f09684515aep-1, 0x1.7e989f8c41c19p-1, 0x1.958d4cf5f3c81p-1, 0x1.ade294236dedbp-1,
        0x1.c7ad9d06d5cdep-1, 0x1.e304d4873ecaep-1, 0x1.0000000000000p+0, 0x1.0f5c28f5c28f6p+0,
        0x1.1fa43fe5c91d1p+0, 0x1.30e66cb10342bp+0, 0x1.4331b0a7274bdp+0, 0x1.5695f39276743p+0,
        0x1.6b24118be3f60p+0, 0x1.80ede9a3a4d6bp+0, 0x1.98066d6ae70c9p+0, 0x1.b081b16c325a2p+0,
        0x1.ca74fea0c4bbbp+0, 0x1.e5f6e4f218379p+0, 0x1.018fa76bd483ep+1, 0x1.1103cb11051b2p+1,
        0x1.21654d02ae5f5p+1, 0x1.32c26b3b29798p+1, 0x1.452a3e77081f8p+1, 0x1.58acc75536b0cp+1,
        0x1.6d5afc40b9f8dp+1, 0x1.8346d830214a5p+1, 0x1.9a836a477f72ap+1, 0x1.b324e66a81f98p+1,
        0x1.cd40b6cd0ee4ap+1, 0x1.e8ed8e91ae81bp+1, 0x1.0321bec2f8a60p+2, 0x1.12ae0286fd53dp+2,
        0x1.23291728b05dfp+2, 0x1.34a150de548c9p+2, 0x1.4725dff5e8fb6p+2, 0x1.5ac6de09c8e18p+2,
        0x1.6f955c0021bbep+2, 0x1.85a370e16b701p+2, 0x1.9d044992c8ec9p+2, 0x1.b5cc3981fdf08p+2,
        0x1.d010cc5178b22p+2, 0x1.ebe8d893ccbcdp+2, 0x1.04b649d37430ep+3, 0x1.145ad360241f5p+3,
        0x1.24efa29e3ac51p+3, 0x1.368322229a74cp+3, 0x1.492499f17ac36p+3, 0x1.5ce43cc7a5f81p+3,
        0x1.71d3362fc9870p+3, 0x1.8803b970182ddp+3, 0x1.9f89115d38598p+3, 0x1.b877b12040d9cp+3,
        0x1.d2e545fe5938cp+3, 0x1.eee8ca31730e1p+3, 0x1.064d4c713f8a0p+4, 0x1.160a41ab3e3b4p+4,
        0x1.26b8f3b065ce3p+4,
    },
    // 1.08^e
    {
        0x1.da4f64cc2cf05p-2, 0x1.0020a1f35ff27p-1, 0x1.149e1f8bf6fb9p-1, 0x1.2abf40ca5ca95p-1,
        0x1.42a597e4ca796p-1, 0x1.5c75669aef26fp-1, 0x1.7855d536b05d4p-1, 0x1.96712df362504p-1,
        0x1.b6f51d2593237p-1, 0x1.da12f684bda13p-1, 0x1.0000000000000p+0, 0x1.147ae147ae148p+0,
        0x1.2a9930be0ded3p+0, 0x1.427c7c5260f5ep+0, 0x1.5c490125c4e0ap+0, 0x1.7825e284f3590p+0,
        0x1.963d6547e8187p+0, 0x1.b6bd2ff17fc87p+0, 0x1.d9d68ff056ce4p+0, 0x1.ffbec469f759ap+0,
        0x1.1457a780e6d96p+1, 0x1.2a73258b36c1cp+1, 0x1.425365fcc041fp+1, 0x1.5c1ca158a6adap+1,
        0x1.77f5f5ef1a699p+1, 0x1.9609a3356e720p+1, 0x1.b68549dd8bc2dp+1, 0x1.d99a310dfd578p+1,
        0x1.ff7d912396babp+1, 0x1.143472370ed57p+2, 0x1.2a4d1f3138fb0p+2, 0x1.422a54e33d89fp+2,
        0x1.5bf04732dc0fep+2, 0x1.77c60f745e4e9p+2, 0x1.95d5e7bb1e2bfp+2, 0x1.b64d6ae8ceaa5p+2,
        0x1.d95dd9dcb63d1p+2, 0x1.ff3c662bcf0ecp+2, 0x1.1411416993a6bp+3, 0x1.2a271daf7680dp+3,
        0x1.420149052e104p+3, 0x1.5bc3f2b3aca0ep+3, 0x1.77962f13f7e0fp+3, 0x1.95a232d820306p+3,
        0x1.b615931260344p+3, 0x1.d9218a5b869eep+3, 0x1.fefb43819163ep+3, 0x1.13ee1517e2fdap+4,
        0x1.2a012105514f6p+4, 0x1.41d84261e72ccp+4, 0x1.5b97a3da6011ap+4, 0x1.776654cd20130p+4,
        0x1.956e848b9d853p+4, 0x1.b5ddc2595833bp+4, 0x1.d8e5428973bcfp+4, 0x1.feba2923ceeacp+4,
        0x1.13caed416a9d8p+5, 0x1.29db29322b76ep+5, 0x1.41af40f8be4d3p+5, 0x1.5b6b5aa63e2a6p+5,
        0x1.7736809f0ff06p+5,
    },
    // 1.10^e
    {
        0x1.8acbdc2d2b1cap-2, 0x1.b246a564e29f8p-2, 0x1.ddb41c555faf7p-2, 0x1.06bca92ef4a08p-1,
        0x1.2102ba1a0d16fp-1, 0x1.3de9664fdb32dp-1, 0x1.5db3f08b0ab7fp-1, 0x1.80ac5565befd8p-1,
        0x1.a723f789854a1p-1, 0x1.d1745d1745d17p-1, 0x1.0000000000000p+0, 0x1.199999999999ap+0,
        0x1.35c28f5c28f5cp+0, 0x1.54bc6a7ef9db2p+0, 0x1.76cf41f212d77p+0, 0x1.9c4a6223e186ap+0,
        0x1.c585058dde7a7p+0, 0x1.f2df1fb5a7ed2p+0, 0x1.12611e3d82c26p+1, 0x1.2dd13add43091p+1,
        0x1.4bffc0c030239p+1, 0x1.6d32eda034f3ep+1, 0x1.91b805636d72bp+1, 0x1.b9e405ed5ecafp+1,
        0x1.e6146ceb81df4p+1, 0x1.0b5808b4baa13p+2, 0x1.261409939a17bp+2, 0x1.437c70ef29808p+2,
        0x1.63d5af6d7a73cp+2, 0x1.876b0dc539e5bp+2, 0x1.ae8f5bf28c7cbp+2, 0x1.d99db1f13422cp+2,
        0x1.047d21de43132p+3, 0x1.1e89a54149c84p+3, 0x1.3b3102949df5dp+3, 0x1.5ab5e93d14280p+3,
        0x1.7d61b3c32fc5ap+3, 0x1.a3851289e7bfdp+3, 0x1.cd78c797b21fcp+3, 0x1.fb9e7526dd896p+3,
        0x1.1730c06ef9d85p+4, 0x1.331c06e0793acp+4, 0x1.51d20790855a4p+4, 0x1.739a3b855f7cep+4,
        0x1.98c341791c3c9p+4, 0x1.c1a394d20575dp+4, 0x1.ee9a56e70601ap+4, 0x1.10081632434dbp+5,
        0x1.2b3c186a7d3bep+5, 0x1.49288141f0284p+5, 0x1.6a12f49554f91p+5, 0x1.8e480d0aaa453p+5,
        0x1.b61c0e588818ep+5, 0x1.e1eba9616281cp+5, 0x1.090e69f58fc76p+6, 0x1.238fdaf4848e8p+6,
        0x1.40b7d7402b699p+6, 0x1.60ca399362f42p+6, 0x1.8411a5bbb9a62p+6, 0x1.aae0364e7f69fp+6,
        0x1.d5903bbcbf5afp+6,
    },
    // 1.12^e
    {
        0x1.49b35a2560930p-2, 0x1.7143c11f9f5cfp-2, 0x1.9d93909e4c163p-2, 0x1.cf34a1f8f90eap-2,
        0x1.036527812f4fep-1, 0x1.2285c5d85df31p-1, 0x1.4562a02587f18p-1, 0x1.6c6e75ec9841bp-1,
        0x1.9829cbc14e5e1p-1, 0x1.c924924924925p-1, 0x1.0000000000000p+0, 0x1.1eb851eb851ecp+0,
        0x1.41205bc01a36ep+0, 0x1.67a95c853c148p+0, 0x1.92d22a2ed2a65p+0, 0x1.c328d315b8ba5p+0,
        0x1.f94c7188f7daep+0, 0x1.1af79bbd57995p+1, 0x1.3cec5c8224abbp+1, 0x1.62f43ea63d8d2p+1,
        0x1.8d8c6f2096db8p+1, 0x1.bd41204d75c2ap+1, 0x1.f2af5760fec58p+1, 0x1.1743789cb7a1dp+2,
        0x1.38c6729b0b1bap+2, 0x1.5e4ee6c220ebbp+2, 0x1.88585e9bfbe94p+2, 0x1.b76d36c32e9eep+2,
        0x1.ec28664b3e748p+2, 0x1.139bbe67939d6p+3, 0x1.34ae6eda67e38p+3, 0x1.59b91ffedac16p+3,
        0x1.8335bd6f5b67fp+3, 0x1.b1acd42accc65p+3, 0x1.e5b75406f9d3ep+3, 0x1.1000438906c89p+4,
        0x1.30a422adf31e1p+4, 0x1.5532b63376b10p+4, 0x1.7e24512f6636fp+4, 0x1.abffb7165e001p+4,
        0x1.df5bd74c40520p+4, 0x1.0c70def7802dfp+5, 0x1.2ca7601f70d74p+5, 0x1.50bb75e5c60fdp+5,
        0x1.7923e0348be8cp+5, 0x1.a6659ef32c0efp+5, 0x1.d915a7c8ac39bp+5, 0x1.08ed6832efce6p+6,
        0x1.28b7f9d2a62edp+6, 0x1.4c532c481648fp+6, 0x1.743431986ae11p+6, 0x1.a0de4c06de1acp+6,
        0x1.d2e47e1c2bf50p+6, 0x1.0575b742f9e56p+7, 0x1.24d5c3035552dp+7, 0x1.47f9a736eeec2p+7,
        0x1.6f550d3349087p+7, 0x1.9b697f6ca3b79p+7, 0x1.ccc813d5d6154p+7, 0x1.0209a4b53034ep+8,
        0x1.21008f83403b3p+8,
    },
};

}  // namespace

double skill_factor(int32_t row, int32_t exponent) {
  // Limits the row at both ends: -3 becomes 0 and 9 becomes 6. This has to come before the zero
  // test, so that negative rows take the zero answer too instead of reaching the table with a
  // negative index.
  row = std::clamp(row, 0, kSkillFactorRows - 1);
  // Row 0 gives 0 for every exponent, not the 1 that the formula would give for (1 + 0)^e, so
  // whatever is multiplied by it vanishes. The return also guards the lookup below: the table
  // holds no line for row 0, and row - 1 would be -1.
  if (row == 0) return 0;
  // Exponents past the ends take the end value, so 60 reads the same factor as 50, and -20 the
  // same as -10. Without this limit the index would leave the row of the table, which is undefined
  // behaviour and could yield a factor of a neighbouring row.
  exponent = std::clamp(exponent, kSkillFactorMinExponent, kSkillFactorMaxExponent);
  // Both indices are shifted, because the table starts at row 1 and at the smallest exponent. Row
  // 5 with exponent 2 reads [4][12], which is 1.21, or 1.10 squared; exponent 0 lands on index 10,
  // which holds exactly 1 in each row. The array bounds come from the same constants as the limits
  // above, so widening a constant needs new table values as well: entries without an initializer
  // would compile and read as 0.
  return kSkillFactors[row - 1][exponent - kSkillFactorMinExponent];
}

// The multiplication is done in double, which holds any int32_t exactly, so it cannot overflow as
// an integer product could; only the finished product goes to rnd. For example, value 100 with r 5
// and e 2 hands over about 121, and with e -1 about 90.9. An r of 0 or less makes the product zero
// whatever the value, while e 0 with a higher r passes the value on unchanged. As the factor can
// reach about 289, a value must stay within about 7.4 million either side of zero for its product
// to fit int32_t at every r and e.
int32_t skill_scaled(int32_t value, int32_t r, int32_t e) { return rnd(value * skill_factor(r, e)); }

}  // namespace simulation
