/*
 * Keeps one table that pairs status effect types with their names in code and their identifiers in
 * the data, and answers lookups from it. enumTable() and identifierTable() each turn one column of
 * that table into entries on first use, while identifierOf() indexes the table directly by the
 * type's value. The rows therefore have to stand in the order of the enum's values, without gaps.
 * The texts are string literals, so views of them stay valid for the whole run.
 */
#include "game/info/status_effect_type.h"

#include "core/enum_names.h"

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

// One row of the table. Its position counts as much as its content: identifierOf() takes row k,
// counted from 0, to belong to the type whose value is k, and does not look at `type` itself. A
// type added in the middle of the enum needs its row at the same place, or the identifiers of the
// types after it shift by one.
struct TypeTexts {
    Type type;
    // The enumerator's spelling, which enumTable() pairs with the type.
    std::string_view name;
    // The text that identifierTable() pairs with the type. For some types it equals the name, as
    // with 免疫, for others it does not, as with Haste and 加速, so neither can be derived from the
    // other.
    std::string_view identifier;
};

// Takes the enumerator once and stringises it for the name, so the two cannot drift apart, and an
// enumerator that does not exist fails to compile. STATUS(Haste, "加速") becomes Type::Haste,
// "Haste", "加速".
#define STATUS(name, identifier)                                                                                       \
    TypeTexts {                                                                                                        \
        Type::name, #name, identifier                                                                                  \
    }
// Identifiers are data, spelling included: two of them write paralysis with another character than the rest.
constexpr std::array typeTexts{
    STATUS(Unknown, "Unknown"),
    STATUS(CooldownReduction, "技能CD縮短"),
    STATUS(Haste, "加速"),
    STATUS(FinalDefenseUp, "最終防禦提升"),
    STATUS(FinalDefenseDown, "最終防禦減少"),
    STATUS(FinalAttackUp, "最終攻擊提升"),
    STATUS(FinalAttackDown, "最終攻擊減少"),
    STATUS(FinalCriticalChanceUp, "最終暴擊機率提升"),
    STATUS(FinalCriticalChanceDown, "最終暴擊機率減少"),
    STATUS(FinalCriticalResistUp, "最終暴擊抗性提升"),
    STATUS(FinalCriticalResistDown, "最終暴擊抗性減少"),
    STATUS(FinalCriticalDamageUp, "最終暴擊傷害提升"),
    STATUS(FinalCriticalDamageDown, "最終暴擊傷害減少"),
    STATUS(AttackSpeedUp, "攻擊速度提升"),
    STATUS(AttackSpeedDown, "攻擊速度減少"),
    STATUS(VulnerableHitChanceUp, "弱點攻擊機率提升"),
    STATUS(VulnerableHitChanceDown, "弱點攻擊機率減少"),
    STATUS(VulnerableHitChanceOrder, "弱點攻擊機率號令"),
    STATUS(VulnerableHitDamageUp, "弱點攻擊傷害提升"),
    STATUS(VulnerableHitDamageDown, "弱點攻擊傷害減少"),
    STATUS(VulnerableHitDamageOrder, "弱點攻擊傷害號令"),
    STATUS(AttackOrder, "攻擊號令"),
    STATUS(DefenseOrder, "防禦號令"),
    STATUS(AccuracyOrder, "命中號令"),
    STATUS(EvasionOrder, "迴避號令"),
    STATUS(AttackSpeedOrder, "攻擊速度號令"),
    STATUS(CriticalChanceOrder, "暴擊機率號令"),
    STATUS(CriticalResistOrder, "暴擊抗性號令"),
    STATUS(CriticalDamageOrder, "暴擊傷害號令"),
    STATUS(FinalAccuracyUp, "最終命中提升"),
    STATUS(FinalAccuracyDown, "最終命中減少"),
    STATUS(FinalEvasionUp, "最終迴避提升"),
    STATUS(FinalEvasionDown, "最終迴避減少"),
    STATUS(DamageReductionChanceUp, "減輕機率提升"),
    STATUS(DamageReductionChanceDown, "減輕機率減少"),
    STATUS(MovementSpeedUp, "移動速度提升"),
    STATUS(MovementSpeedDown, "移動速度減少"),
    STATUS(BlockShield, "添加防護罩"),
    STATUS(HealthShield, "護盾"),
    STATUS(Unbreakable, "不倒"),
    STATUS(Revive, "復活"),
    STATUS(Invisible, "隠身"),
    STATUS(免疫, "免疫"),
    STATUS(回復, "回復"),
    STATUS(HealOverTime, "持續治療"),
    STATUS(RemoveDebuffs, "移除負面效果"),
    STATUS(RemoveBuffs, "移除正面效果"),
    STATUS(壓血增傷, "壓血增傷"),
    STATUS(BloodThirst, "嗜血"),
    STATUS(攻擊附加效果, "攻擊附加效果"),
    STATUS(Poison, "中毒"),
    STATUS(Bleed, "出血"),
    STATUS(Burn, "燃燒"),
    STATUS(Frostbite, "凍傷"),
    STATUS(Trap, "束縛"),
    STATUS(Stiff, "硬直"),
    STATUS(Stun, "暈眩"),
    STATUS(Paralyse, "麻痺"),
    STATUS(Sleep, "睡眠"),
    STATUS(Taunt, "嘲諷"),
    STATUS(Gravity, "重力"),
    STATUS(Curse, "詛咒"),
    STATUS(EvilCurse, "惡靈纏身"),
    STATUS(Silence, "沉默"),
    STATUS(Knockback, "擊退"),
    STATUS(ImmunePoison, "免疫中毒"),
    STATUS(ImmuneBleed, "免疫出血"),
    STATUS(ImmuneBurn, "免疫燃燒"),
    STATUS(ImmuneFrostbite, "免疫凍傷"),
    STATUS(ImmuneTrap, "免疫束縛"),
    STATUS(ImmuneStiff, "免疫硬直"),
    STATUS(ImmuneStun, "免疫暈眩"),
    STATUS(ImmuneParalyse, "免疫麻痺"),
    STATUS(ImmuneSleep, "免疫睡眠"),
    STATUS(ImmuneTaunt, "免疫嘲諷"),
    STATUS(ImmuneGravity, "免疫重力"),
    STATUS(ImmuneCurse, "免疫詛咒"),
    STATUS(ImmuneSilence, "免疫沉默"),
    STATUS(ImmuneKnockback, "免疫擊退"),
    STATUS(ImmunePoison_Bleed, "免疫中毒_出血"),
    STATUS(ImmuneStun_Knockback_Sleep, "免疫暈眩_擊退_睡眠"),
    STATUS(ImmunePoison_Paralyse_Sleep, "免疫中毒_麻痺_睡眠"),
    STATUS(ImmuneFrostbite_Burn_Stun_Stiff_Paralyse_Sleep, "免疫凍傷_燃燒_暈眩_硬直_麻庳_睡眠"),
    STATUS(ImmuneFrostbite_Burn_Bleed_Stun_Stiff_Paralyse, "免疫凍傷_燃燒_出血_暈眩_硬直_麻庳"),
    STATUS(ImmuneFrostbite_Burn_Silence_Stiff, "免疫凍傷_燃燒_沉默_硬直"),
    STATUS(ImmuneFrostbite_Burn_Stun_Trap_Gravity, "免疫凍傷_燃燒_暈眩_束縛_重力"),
    STATUS(ImmuneCurse_Stiff_Knockback_Stun_Sleep_Trap_Silence_Gravity_Taunt_MovementDown,
           "免疫詛咒_硬直_擊退_暈眩_睡眠_束縛_沉默_重力_嘲諷_移動速度減少"),
    STATUS(ImmuneStiff_Knockback_Stun_Paralyse_Trap_Taunt_Gravity, "免疫硬直_擊退_暈眩_麻痺_束縛_嘲諷_重力"),
    STATUS(ImmuneCurse_Knockback_Stun_Paralyse_Silence_Burn_Frostbite, "免疫詛咒_擊退_暈眩_麻痺_沉默_燃燒_凍傷"),
    STATUS(ImmuneStiff_Knockback_Stun_Paralyse_Sleep_Trap_Taunt_Gravity, "免疫硬直_擊退_暈眩_麻痺_睡眠_束縛_嘲諷_重力"),
    STATUS(ImmuneCurse_Stun_Paralyse_Sleep_Silence_Gravity_Poison, "免疫詛咒_暈眩_麻痺_睡眠_沉默_重力_中毒"),
    STATUS(HolyImmunity, "神聖免疫"),
    STATUS(犧牲, "犧牲"),
    STATUS(奉獻, "奉獻"),
    STATUS(最終傷害增加, "最終傷害增加"),
    STATUS(對目標造成最大HP, "對目標造成最大HP"),
    STATUS(損失最大HP的, "損失最大HP的"),
    STATUS(追擊, "追擊"),
    STATUS(必然暴擊, "必然暴擊"),
    STATUS(HealReduction, "治療效果減少"),
    STATUS(FinalDamageUpVsTank, "目標防禦型最終傷害提升"),
    STATUS(FinalDamageUpVsMelee, "目標近戰型最終傷害提升"),
    STATUS(FinalDamageUpVsRanged, "目標遠攻型最終傷害提升"),
    STATUS(FinalDamageUpVsSupport, "目標支援型最終傷害提升"),
    STATUS(FinalDamageUpVsBurn, "目標有燃燒最終傷害提升"),
    STATUS(FinalDamageUpVsSilence, "目標有沉默最終傷害提升"),
    STATUS(FinalDamageUpVsSleep, "目標有睡眠最終傷害提升"),
    STATUS(Barrier, "結界"),
    STATUS(BarrierVsTank, "防禦型結界"),
    STATUS(BarrierVsMelee, "近戰型結界"),
    STATUS(BarrierVsRanged, "遠攻型結界"),
    STATUS(BarrierVsSupport, "支援型結界"),
    STATUS(ArchdruidBlessing, "大德魯伊的祝福"),
    STATUS(FreedomOfTheSky, "空中的自由"),
    STATUS(Lively, "活蹦亂跳"),
    STATUS(TentacleProtection, "觸手的保護"),
    STATUS(RuinsProtection, "遺跡的保護"),
    STATUS(CounterAttack, "絕地反擊"),
    STATUS(Purify, "淨化"),
    STATUS(Venom, "劇毒"),
    STATUS(ElectricShock, "電擊"),
    STATUS(Madness, "瘋狂"),
    STATUS(HeroPower, "英雄之力"),
    STATUS(HeroEncouragement, "英雄的鼓舞"),
    STATUS(GuardianOath, "守護的誓言"),
    STATUS(OperationOfQi, "氣功運行"),
    STATUS(FourSeasons, "四季"),
    STATUS(Punishment, "懲戒"),
    STATUS(Alert, "戒備"),
};
#undef STATUS

// Copies one column of the table into enum entries. The pointer to member picks the column, so
// both tables list the same types in the same order.
std::vector<EnumEntry> tableOf(std::string_view TypeTexts::*text) {
    std::vector<EnumEntry> table;
    table.reserve(std::size(typeTexts));
    for (const TypeTexts& texts : typeTexts) {
        table.emplace_back(texts.type, texts.*text);
    }
    return table;
}

} // namespace

// The parameter has no name and its value is not read; its type alone selects this overload.
EnumTable enumTable(Type) {
    // Built on the first call and kept; the language guards the initialisation when several
    // threads come at once. Being static, the vector also outlives the call, so an EnumTable that
    // refers to it stays valid.
    static const auto table = tableOf(&TypeTexts::name);
    return table;
}

EnumTable identifierTable() {
    static const auto table = tableOf(&TypeTexts::identifier);
    return table;
}

std::string_view identifierOf(Type type) {
    // The unsigned conversion turns a negative value into a huge index, so the one comparison
    // below covers both ends. Haste stands in the third row, so its value has to be 2 to yield 加速;
    // a value at or past the row count yields an empty view.
    const auto index = static_cast<std::size_t>(type);
    return index < typeTexts.size() ? typeTexts[index].identifier : std::string_view();
}

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
